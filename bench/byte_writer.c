/* The bare writer `-o -` is measured against: writes the bytes of FILE to
 * standard output one write(2) at a time, as a program with no buffer would.
 * Usage: bench_byte_writer FILE */
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fputs("usage: bench_byte_writer FILE\n", stderr);
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (!in) return 1;
  for (int c; (c = getc(in)) != EOF;) {
    const unsigned char byte = (unsigned char)c;
    if (write(STDOUT_FILENO, &byte, 1) != 1) return 1;
  }
  return 0;
}
