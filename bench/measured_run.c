/* Runs a program and reports what it cost as a whole process: the wall time
 * from its start to its exit, its CPU time and its peak resident memory from
 * wait4 (for the CPU, it and the children it waited for; for the memory, the
 * largest of them). A small launcher of its
 * own, so that the figure holds nothing of the benchmark's own memory, which
 * a process started straight from Python would count from before its exec.
 * Prints one line of JSON on standard error after the program's own.
 * Usage: bench_measured_run PROGRAM [ARGUMENT...] */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: bench_measured_run PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  const double start = now();
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) return 1;
  const double wall = now() - start;
  const double cpu = (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec * 1e-6 +
                     (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec * 1e-6;
  fprintf(stderr, "{\"wall_s\": %.6f, \"cpu_s\": %.6f, \"peak_kib\": %ld, \"status\": %d}\n",
          wall, cpu, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
