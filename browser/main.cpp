// fretquill: the guitar song library browser. It takes no options; any arguments are ignored.
#include "browser/startup.hpp"

int main() { browser::browser_main(); }
