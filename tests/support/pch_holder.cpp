// Builds the precompiled header the test targets reuse; the program itself is never run.
int main() {
  return 0;
}
