// A library in the kernel's place that lacks the MORVEX export.
extern "C" __attribute__((visibility("default"))) int NOTMORVEX()
{
    return 0;
}
