#include "app/program.h"

int main(int argc, char** argv) {
    return cm::RunProgram(argc, argv);
}
