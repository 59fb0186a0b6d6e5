/* Child program of the process tests.
 *   test_helper fds      exit code = number of open descriptors above 2
 *   test_helper exit N   exits with N
 *   test_helper wait     waits until it is killed
 *   test_helper print N  writes N bytes 'x' to standard output, then "E" to
 *                        standard error; exit code 1 when standard input
 *                        is not at its end
 */
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int countInherited(void) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return 100;
    int own = dirfd(dir), count = 0;
    struct dirent* e;
    while ((e = readdir(dir)) != NULL) {
        if (e->d_name[0] == '.') continue;
        int fd = atoi(e->d_name);
        if (fd > 2 && fd != own) ++count;
    }
    closedir(dir);
    return count;
}

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "fds") == 0) return countInherited();
    if (argc >= 3 && strcmp(argv[1], "exit") == 0) return atoi(argv[2]);
    if (argc >= 3 && strcmp(argv[1], "print") == 0) {
        char block[1024];
        memset(block, 'x', sizeof block);
        for (long left = atol(argv[2]); left > 0;) {
            long n = left < (long)sizeof block ? left : (long)sizeof block;
            if (write(1, block, (size_t)n) != n) return 2;
            left -= n;
        }
        if (write(2, "E", 1) != 1) return 2;
        char c;
        return read(0, &c, 1) == 0 ? 0 : 1;
    }
    if (argc >= 2 && strcmp(argv[1], "wait") == 0) {
        for (;;) pause();
    }
    return 99;
}
