/* Stands in for the level editor's room compiler tom2pc.exe in a test, built with mingw-w64
   and run through wine. Like the real one it is started from the editor's folder with a room
   file's path as its one argument and leaves DATA\<name>.TR4 there; the test's room files
   already hold a TR4 level, so the "compiled" level is a copy of the room file.
   With TOM2PC_STANDIN_EXIT=N in its environment it plays a compile that fails: it writes
   nothing and ends with status N (0 too: a compiler that ends well without a level). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: tom2pc ROOMFILE\n");
        return 2;
    }
    const char* failure = getenv("TOM2PC_STANDIN_EXIT");
    if (failure && *failure) return atoi(failure);
    const char* path = argv[1];
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    const char* dot = strrchr(name, '.');
    const int length = dot ? (int)(dot - name) : (int)strlen(name);
    char out[1024];
    snprintf(out, sizeof out, "DATA\\%.*s.TR4", length, name);

    FILE* in = fopen(path, "rb");
    if (!in) {
        perror(path);
        return 1;
    }
    FILE* level = fopen(out, "wb");
    if (!level) {
        perror(out);
        fclose(in);
        return 1;
    }
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) fwrite(buffer, 1, n, level);
    fclose(in);
    return fclose(level) == 0 ? 0 : 1;
}
