#pragma once
// Main menu choice 1: add a work or change one, then enter its grades.
void addWork();
