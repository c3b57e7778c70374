// The print spy for this folder's server program: what the joining game shows.
#include "game/frontend/print_spy_test.cpp"
