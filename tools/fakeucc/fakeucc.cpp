/*
 * Prints one fixed line and exits with 0, whatever its arguments.
 */
#include <cstdio>
int main() { std::puts("fakeucc"); return 0; }
