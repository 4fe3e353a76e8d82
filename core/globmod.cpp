/*
 * Defines the console's shared tables and selection, starting with no server chosen.
 */
#include "globmod.h"

tcolarr colarr;
tservarr servarr;

int currentcol = -2;
int servernum = -1;
bool curos390 = false;
int curtsmvers = 0;
