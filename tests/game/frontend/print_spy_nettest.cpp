// The print spy for this folder's network program too.
#include "print_spy_test.cpp"
