// The print spy for this folder's server program too.
#include "print_spy_test.cpp"
