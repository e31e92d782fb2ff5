/* Copies DATA.TXT to COPY.TXT line by line (as filecopy.krv). */
#include <stdio.h>
#include <string.h>

int main(void) {
    FILE* in = fopen("DATA.TXT", "r");
    FILE* out = fopen("COPY.TXT", "w");
    if (!in || !out) return 1;
    char line[4096];
    long lines = 0;
    while (fgets(line, sizeof line, in)) {
        fputs(line, out);
        if (strchr(line, '\n')) lines++;
    }
    fclose(in);
    if (fclose(out) != 0) return 1;
    printf("%ld\n", lines);
    return 0;
}
