// Lists this machine's OpenCL devices on standard output for the OpenCL plug-in, then leaves at once: the drivers'
// own clean-up at exit is skipped, as it is where many of them crash or hang.
#include <unistd.h>

#include "machine/Machine.h"

int main() { ::_exit(machine::RunOpenCLHelper(STDOUT_FILENO)); }
