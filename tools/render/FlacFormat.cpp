// The shared code is compiled with the FLAC codec switched off; this unit switches it on for the
// codec's own source alone, which JUCE keeps self-contained behind its config flag.
#if VELMORA_RENDER_FLAC
# undef JUCE_USE_FLAC
# define JUCE_USE_FLAC 1
# include <juce_audio_formats/juce_audio_formats.h>

// The codec's source after the module's header, as the module's own unit includes it.
# include <juce_audio_formats/codecs/juce_FlacAudioFormat.cpp>
#endif

#include "FlacFormat.h"

namespace vlm
{
    std::unique_ptr<juce::AudioFormat> makeFlacFormat()
    {
#if VELMORA_RENDER_FLAC
        return std::make_unique<juce::FlacAudioFormat>();
#else
        return nullptr;
#endif
    }
}
