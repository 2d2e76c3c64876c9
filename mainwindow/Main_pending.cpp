// Commands of the main menu whose subsystems have not landed yet. Each tells
// the operator so; a subsystem lands a command by defining the handler in its
// own folder and removing the line here.
#include "mainwindow/Main.h"

// clang-format off

// Input: persons and organisations, candidate data, lists and regional groups, signature sheets

// Print and the loading of a medium in commission mode

// Media exchange and distributed input

// clang-format on
