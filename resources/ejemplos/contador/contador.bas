' Contador de piezas por lotes
' Con MARCHA a 1 la cinta avanza y cada pieza que corta la fotocélula
' SENSOR_PIEZA se cuenta. Al completar un lote de TAMANO_LOTE piezas el
' expulsor da un impulso de EXPULSION segundos. Si pasan ATASCO segundos
' sin piezas con la cinta en marcha, la cinta para y luce ALARMA_ATASCO
' hasta que se pulsa PULSADOR_RESET, que también empieza un lote nuevo.
' Un temporizador se vuelve a contar desde cero parándolo y arrancándolo.
' La fotocélula se lee una sola vez por vuelta: el regulador refresca los
' puntos ZUR mientras el programa corre, y una pieza que llegara entre dos
' lecturas se perdería.
DIM PIEZA AS BYTE
DIM ANTERIOR AS BYTE
DIM EXPULSANDO AS BYTE
TAMANO_LOTE = 50
ANTERIOR = 0
EXPULSANDO = 0
ALARMA_ATASCO = 0
EXPULSOR = 0
ArrancaTimer(ATASCO)
WHILE 1 = 1
  IF MARCHA = 1 AND ALARMA_ATASCO = 0 THEN
    CINTA = 1
  ELSE
    ' Con la cinta parada no hay atasco que vigilar.
    CINTA = 0
    ParaTimer(ATASCO)
    ArrancaTimer(ATASCO)
  ENDIF

  PIEZA = SENSOR_PIEZA
  IF PIEZA = 1 AND ANTERIOR = 0 THEN
    PIEZAS_TOTAL = PIEZAS_TOTAL + 1
    PIEZAS_LOTE = PIEZAS_LOTE + 1
    ParaTimer(ATASCO)
    ArrancaTimer(ATASCO)
    IF PIEZAS_LOTE >= TAMANO_LOTE THEN
      PIEZAS_LOTE = 0
      LOTES = LOTES + 1
      EXPULSOR = 1
      EXPULSANDO = 1
      ArrancaTimer(EXPULSION)
    ENDIF
  ENDIF
  ANTERIOR = PIEZA
  IF EXPULSANDO = 1 AND TimerCumplido(EXPULSION) = 1 THEN
    EXPULSOR = 0
    EXPULSANDO = 0
    ParaTimer(EXPULSION)
  ENDIF

  IF TimerCumplido(ATASCO) = 1 THEN
    ALARMA_ATASCO = 1
  ENDIF
  IF PULSADOR_RESET = 1 THEN
    ALARMA_ATASCO = 0
    PIEZAS_LOTE = 0
    ParaTimer(ATASCO)
    ArrancaTimer(ATASCO)
  ENDIF
  SIN_PIEZAS = ValorContadorTimer(ATASCO)
  PRINT(0, 0, "Lote ", PIEZAS_LOTE, "/", TAMANO_LOTE, "    ")
  PRINT(1, 0, "Total ", PIEZAS_TOTAL, "    ")
WEND
