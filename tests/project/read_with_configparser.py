"""Reads a project file with Python's configparser and checks what a new project holds."""
import configparser
import sys

parser = configparser.ConfigParser(interpolation=None, strict=True)
with open(sys.argv[1], encoding="cp1252") as f:
    parser.read_file(f)

assert parser.sections() == ["CONFIG", "BASIC"], parser.sections()
assert list(parser["CONFIG"].keys()) == ["codigo", "comms", "tipo"]
basic = parser["BASIC"]
assert basic["NumFicheros"] == "2"
assert basic["F1"] == "demo.bas" and basic["F2"] == "demo.txt"
expected = 1 + 2 + 20 * 3 + 20 * 6 + (40 + 40 + 100 + 60 + 60) * 4 + 10 * 6 + 80 * 4 + 1 + 1
assert len(basic) == expected, (len(basic), expected)
assert basic["Int3_100"] == "2" and basic["Int4_100"] == "198"
assert basic["PtoZur4_80"] == "158"
print("configparser read", len(basic), "keys")
