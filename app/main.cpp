// Placeholder entry point until the main sequence is wired in.
int main() {
  return 0;
}
