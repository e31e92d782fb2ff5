/* Copies argv[1] to argv[2] line by line with fgets and fputs. */
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    FILE* in = fopen(argv[1], "r");
    FILE* out = fopen(argv[2], "w");
    if (!in || !out) return 1;
    char line[4096];
    while (fgets(line, sizeof line, in)) fputs(line, out);
    fclose(in);
    return fclose(out) == 0 ? 0 : 1;
}
