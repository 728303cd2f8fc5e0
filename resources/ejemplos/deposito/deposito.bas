' Control de nivel de un depósito
' La bomba llena el depósito desde la boya baja hasta la boya alta, tras
' el retardo RETARDO_BOMBA. En horario de tarifa valle llena hasta la
' CONSIGNA que marca la sonda. Las variables, los puntos ZUR, el
' temporizador y el horario están declarados en el Panel de E/S.
DIM LLENANDO AS BYTE
LLENANDO = 0
CONSIGNA = 180
WHILE 1 = 1
  NIVEL = SONDA_NIVEL / 10
  IF BOYA_BAJA = 1 AND LLENANDO = 0 THEN
    ArrancaTimer(RETARDO_BOMBA)
    LLENANDO = 1
  ENDIF
  IF EstaDentroDeHorario(TARIFA_VALLE) = 1 AND NIVEL < CONSIGNA AND LLENANDO = 0 THEN
    ArrancaTimer(RETARDO_BOMBA)
    LLENANDO = 1
  ENDIF
  IF LLENANDO = 1 THEN
    IF TimerCumplido(RETARDO_BOMBA) = 1 AND BOMBA = 0 THEN
      BOMBA = 1
      ARRANQUES = ARRANQUES + 1
    ENDIF
  ENDIF
  IF BOYA_ALTA = 1 OR NIVEL >= 250 THEN
    BOMBA = 0
    LLENANDO = 0
    ParaTimer(RETARDO_BOMBA)
  ENDIF
WEND
