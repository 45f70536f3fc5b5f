// The floor of a command's start: a program that does nothing. Built twice,
// once linked with nothing but the C library and once with the workbook
// libraries of kwanto-list-full (libxlsxwriter, libzip, expat, and what they
// bring), so that the difference is what those libraries alone cost at every
// start: the loader's work and the pages their relocations touch.
int main() {
    return 0;
}
