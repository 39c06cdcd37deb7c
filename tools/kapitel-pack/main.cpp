#include "Zipper.h"

int main(int argc, char** argv) { return kap::Zipper::Program::Main(argc, argv); }
