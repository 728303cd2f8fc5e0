' Control de nivel de un depósito
' Las variables, puntos ZUR, temporizadores y horarios se declaran
' en el Panel de E/S del proyecto.
