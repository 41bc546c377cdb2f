#include "ToolMain.h"

#if JUCE_WINDOWS

// Windows hands a program its command line in the ANSI code page through main, which cannot
// spell every name; wmain (linked with -municode) gets it whole, as UTF-16.
int wmain (int argc, wchar_t* argv[]);
int wmain (int argc, wchar_t* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String (argv[i]));

    return toolMain (args);
}

#else

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return toolMain (args);
}

#endif
