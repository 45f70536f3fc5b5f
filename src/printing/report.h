#pragma once
// Main menu choice 4: the print command and its grade report.
void printGradeList();
