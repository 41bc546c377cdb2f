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

    std::optional<FlacDecoding> decodeFlac ([[maybe_unused]] const juce::File& file)
    {
#if VELMORA_RENDER_FLAC
        // libFLAC's API, as the codec's source declares it.
        using namespace juce::FlacNamespace;

        auto* decoder = FLAC__stream_decoder_new();
        if (decoder == nullptr)
            return std::nullopt;

        FlacDecoding result;
        const auto onFrame = [] (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const*, void* data)
        {
            static_cast<FlacDecoding*> (data)->frames += frame->header.blocksize;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        };

        // A frame that does not decode is skipped, and so not counted; a tag after the audio also
        // reports an error here, and is no reason to refuse the file.
        const auto onError = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {};

        FLAC__stream_decoder_set_md5_checking (decoder, true);
        const auto opened = FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), onFrame, nullptr, onError, &result)
                            == FLAC__STREAM_DECODER_INIT_STATUS_OK;

        if (opened)
        {
            FLAC__stream_decoder_process_until_end_of_stream (decoder);

            // finish() is false where the audio does not match the signature.
            result.matchesSignature = FLAC__stream_decoder_finish (decoder);
        }

        FLAC__stream_decoder_delete (decoder);
        return opened ? std::make_optional (result) : std::nullopt;
#else
        return std::nullopt;
#endif
    }
}
