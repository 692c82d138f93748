#include <cstdio>

int main() {
    std::fputs("Brevlon: the main window is not built yet.\n", stderr);
    return 1;
}
