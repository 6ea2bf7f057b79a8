#include "tests/shell/mainwindow/shellfixture.h"

std::string MinimalDft()
{
    std::string dft(5452, '\0');
    dft[0] = 1;        // UnitSystem
    dft[4116] = 5;     // link entry count
    return dft;
}
