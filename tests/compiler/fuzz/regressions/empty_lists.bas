SUB f(,,,)
ENDSUB
f(,,)
