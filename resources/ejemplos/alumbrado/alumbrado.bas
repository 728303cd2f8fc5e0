' Alumbrado de una vivienda con una unidad ZUR de entradas y salidas
' - Pasillo: cada pulsación enciende o apaga sus luces (telerruptor).
' - Escalera: un pulsador enciende la luz durante el minutero ESCALERA;
'   pulsar otra vez vuelve a contar el tiempo.
' - Porche: el detector enciende el foco durante PORCHE, sólo de noche
'   (interruptor CREPUSCULAR); cada detección vuelve a contar el tiempo.
' - Fachada: luce de noche dentro de los horarios FACHADA_TARDE y
'   FACHADA_MANANA.
' Cada pulsador se lee una sola vez por vuelta: el regulador refresca los
' puntos ZUR mientras el programa corre, y una pulsación que llegara entre
' dos lecturas se perdería.
DIM PASILLO_PULSADO AS BYTE
DIM ESCALERA_PULSADA AS BYTE
DIM ANTERIOR_PASILLO AS BYTE
DIM ANTERIOR_ESCALERA AS BYTE
ANTERIOR_PASILLO = 0
ANTERIOR_ESCALERA = 0
PASILLO = 0
LUZ_ESCALERA = 0
LUZ_PORCHE = 0
WHILE 1 = 1
  PASILLO_PULSADO = PULSADOR_PASILLO
  IF PASILLO_PULSADO = 1 AND ANTERIOR_PASILLO = 0 THEN
    PULSACIONES = PULSACIONES + 1
    IF PASILLO = 0 THEN
      PASILLO = 1
    ELSE
      PASILLO = 0
    ENDIF
  ENDIF
  ANTERIOR_PASILLO = PASILLO_PULSADO
  LUZ_PASILLO = PASILLO

  ESCALERA_PULSADA = PULSADOR_ESCALERA
  IF ESCALERA_PULSADA = 1 AND ANTERIOR_ESCALERA = 0 THEN
    ParaTimer(ESCALERA)
    ArrancaTimer(ESCALERA)
    LUZ_ESCALERA = 1
  ENDIF
  ANTERIOR_ESCALERA = ESCALERA_PULSADA
  IF LUZ_ESCALERA = 1 AND TimerCumplido(ESCALERA) = 1 THEN
    LUZ_ESCALERA = 0
    ParaTimer(ESCALERA)
  ENDIF

  IF DETECTOR_PORCHE = 1 AND CREPUSCULAR = 1 THEN
    ParaTimer(PORCHE)
    ArrancaTimer(PORCHE)
    LUZ_PORCHE = 1
  ENDIF
  IF LUZ_PORCHE = 1 AND TimerCumplido(PORCHE) = 1 THEN
    LUZ_PORCHE = 0
    ParaTimer(PORCHE)
  ENDIF

  FACHADA = 0
  IF CREPUSCULAR = 1 THEN
    IF EstaDentroDeHorario(FACHADA_TARDE) = 1 OR EstaDentroDeHorario(FACHADA_MANANA) = 1 THEN
      FACHADA = 1
    ENDIF
  ENDIF
  LUZ_FACHADA = FACHADA
WEND
