// VERDANO: start-up placeholder until the program's library lands.
int main() {
  return 0;
}
