#include <cstdio>
int main() { std::puts("wobble"); return 0; }
