#include "AudioFiles.h"

#include "FileWrite.h"
#include "FlacFormat.h"
#include "FloatWav.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>

namespace
{
    constexpr juce::int64 unknownSize = 0xffffffff;

    /** What a walk over a WAV or AIFF file's chunks finds: where its audio starts, and the sizes
        the header gives the whole and the audio. */
    struct Layout
    {
        enum class Kind
        {
            other,   // neither (FLAC, or not audio)
            wav,
            rf64,   // a WAV whose sizes are in its ds64 chunk
            aiff
        };

        Kind kind = Kind::other;
        juce::int64 fileSize = 0;
        juce::int64 formSize = 0;        // the RIFF or FORM chunk's size field
        juce::int64 dataStart = -1;      // the first byte of audio; -1: no data chunk
        juce::int64 dataSizeField = 0;   // the data chunk's size field
        juce::int64 dataSizeAt = 0;      // where that field is in the file

        /** A WAV written as a stream, whose writer could not go back to fill in the sizes: the
            data size is 0xFFFFFFFF, or 0 with audio after it that the RIFF size does not claim. */
        bool isStreamedWav() const
        {
            if (kind != Kind::wav || dataStart < 0)
                return false;

            const auto formUnknown = formSize == 0 || formSize == unknownSize || formSize + 8 <= dataStart;
            return dataSizeField == unknownSize || (dataSizeField == 0 && formUnknown && fileSize > dataStart);
        }

        juce::String name() const { return kind == Kind::aiff ? "AIFF" : "WAV"; }
    };

    Layout walkChunks (juce::InputStream& in)
    {
        Layout layout;
        layout.fileSize = in.getTotalLength();

        char head[12] {};
        if (in.read (head, 12) != 12)
            return layout;

        const auto is = [] (const char* bytes, const char* id) { return std::memcmp (bytes, id, 4) == 0; };

        if ((is (head, "RIFF") || is (head, "RF64")) && is (head + 8, "WAVE"))
            layout.kind = is (head, "RIFF") ? Layout::Kind::wav : Layout::Kind::rf64;
        else if (is (head, "FORM") && (is (head + 8, "AIFF") || is (head + 8, "AIFC")))
            layout.kind = Layout::Kind::aiff;
        else
            return layout;

        // RIFF sizes are little-endian, AIFF's big-endian; chunks of both are padded to even sizes.
        const auto bigEndian = layout.kind == Layout::Kind::aiff;
        const auto readSize = [&] { return (juce::int64) (juce::uint32) (bigEndian ? in.readIntBigEndian() : in.readInt()); };
        const auto* dataId = bigEndian ? "SSND" : "data";

        in.setPosition (4);
        layout.formSize = readSize();

        for (juce::int64 at = 12; at + 8 <= layout.fileSize;)
        {
            char id[4] {};
            in.setPosition (at);
            in.read (id, 4);
            const auto size = readSize();

            if (is (id, dataId))
            {
                layout.dataSizeAt = at + 4;
                layout.dataSizeField = size;
                layout.dataStart = at + 8;

                // AIFF's sound chunk opens with an offset and a block size; the audio starts
                // `offset` bytes after them.
                if (bigEndian)
                    layout.dataStart += 8 + (juce::int64) (juce::uint32) in.readIntBigEndian();

                break;
            }

            at += 8 + size + (size & 1);
        }

        return layout;
    }

    /** The whole file with the sizes a stream writer left out filled in from the file's length,
        so the WAV reader takes all the audio there is. */
    std::unique_ptr<juce::InputStream> withSizesFilledIn (const juce::File& file, const Layout& layout)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes) || (juce::int64) bytes.getSize() != layout.fileSize)
            return nullptr;

        auto* data = static_cast<char*> (bytes.getData());
        const auto put = [data] (juce::int64 at, juce::int64 value)
        {
            const auto v = (juce::uint32) value;
            for (int i = 0; i < 4; ++i)
                data[at + i] = (char) (v >> (8 * i));
        };

        put (4, layout.fileSize - 8);
        put (layout.dataSizeAt, layout.fileSize - layout.dataStart);
        return std::make_unique<juce::MemoryInputStream> (std::move (bytes));
    }

    std::unique_ptr<juce::AudioFormatReader> readerFor (std::unique_ptr<juce::InputStream> input)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        if (auto flac = vlm::makeFlacFormat())
            formats.registerFormat (flac.release(), false);

        return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (std::move (input)));
    }

    /** Opens the file's audio: walks its chunks, fills in the sizes a stream writer left out, and
        makes a reader for its format. Returns the reason it cannot, or nothing. */
    juce::String open (const juce::File& file, Layout& layout, std::unique_ptr<juce::AudioFormatReader>& reader)
    {
        if (! file.existsAsFile())
            return "no such file";

        auto stream = std::make_unique<juce::FileInputStream> (file);
        if (stream->failedToOpen())
            return stream->getStatus().getErrorMessage().toLowerCase();

        layout = walkChunks (*stream);
        std::unique_ptr<juce::InputStream> input = std::move (stream);

        if (layout.isStreamedWav())
        {
            if (layout.fileSize - 8 > unknownSize)
                return "too long to render in one piece";

            if ((input = withSizesFilledIn (file, layout)) == nullptr)
                return "the file changed while it was read";
        }

        input->setPosition (0);

        if ((reader = readerFor (std::move (input))) == nullptr)
            return layout.kind == Layout::Kind::other
                       ? "not a WAV, AIFF or FLAC file"
                       : "its " + layout.name()
                             + " header cannot be parsed: damaged, cut short, or an encoding velmora-render does not read";

        // The framework's WAV and AIFF readers take whole bytes of 8 to 32 bits and leave other
        // sizes (12 or 20 bits in a container of their own) unread, which would render garbage.
        if (layout.kind != Layout::Kind::other && ! reader->usesFloatingPointData
            && reader->bitsPerSample != 8 && reader->bitsPerSample != 16 && reader->bitsPerSample != 24 && reader->bitsPerSample != 32)
            return "its samples are " + juce::String (reader->bitsPerSample) + "-bit; velmora-render reads 8, 16, 24 and 32-bit "
                   + layout.name() + " files";

        if (layout.kind != Layout::Kind::other && layout.dataStart < 0)
            return "its " + layout.name() + " header ends before the audio starts: the file is cut short";

        return {};
    }

    /** Why velmora-render does not take audio of this many channels or at this rate, or nothing. */
    juce::String notTaken (const juce::File& file, const juce::AudioFormatReader& reader)
    {
        if (reader.numChannels < 1 || reader.numChannels > 2)
            return file.getFileName() + " has " + juce::String (reader.numChannels)
                   + " channels; velmora-render takes mono or stereo files";

        if (reader.sampleRate < 8000.0 || reader.sampleRate > 192000.0)
            return file.getFileName() + " is at " + juce::String (reader.sampleRate) + " Hz; velmora-render takes 8000 to 192000 Hz";

        return {};
    }

    /** The readers fill what a file lacks with silence: why the file holds less audio than its
        header promises (cut short, or FLAC frames damaged), or nothing. */
    juce::String missingAudio (const juce::File& file, const Layout& layout, const juce::AudioFormatReader& reader)
    {
        const auto cutShort = [&] (juce::int64 held, const char* what)
        {
            return juce::String ("the file is ") + what + ": its header promises " + juce::String (reader.lengthInSamples)
                   + " frames, it holds " + juce::String (held);
        };

        if (layout.dataStart >= 0)
        {
            const auto bytesPerFrame = (juce::int64) (reader.numChannels * reader.bitsPerSample / 8);
            const auto held = bytesPerFrame > 0 ? juce::jmax ((juce::int64) 0, layout.fileSize - layout.dataStart) / bytesPerFrame : 0;

            if (reader.lengthInSamples > held)
                return cutShort (held, "cut short");
        }

        if (const auto flac = vlm::makeFlacFormat(); flac != nullptr && reader.getFormatName() == flac->getFormatName())
        {
            const auto decoded = vlm::decodeFlac (file);
            if (! decoded)
                return "libFLAC cannot open it";

            if (decoded->frames < reader.lengthInSamples)
                return cutShort (decoded->frames, "cut short or damaged");

            if (! decoded->matchesSignature)
                return "its audio is damaged: it does not match the file's MD5 signature";
        }

        return {};
    }

    /** Reads all of the reader's audio into `source`; returns the reason it cannot, or nothing. */
    juce::String readWhole (juce::AudioFormatReader& reader, AudioFiles::Source& source)
    {
        if (reader.lengthInSamples > (juce::int64) std::numeric_limits<int>::max() / 2)
            return "too long to render in one piece";

        source.sampleRate = reader.sampleRate;

        try
        {
            source.audio.setSize ((int) reader.numChannels, (int) reader.lengthInSamples);
        }
        catch (const std::bad_alloc&)
        {
            return "not enough memory for its " + juce::String (reader.lengthInSamples) + " frames";
        }

        if (! reader.read (&source.audio, 0, (int) reader.lengthInSamples, 0, true, true))
            return "its audio cannot be decoded";

        return {};
    }

    /** How an output is written: WAV as 32-bit float by FloatWav, AIFF and FLAC as integers by
        the framework's writers. */
    struct OutputFormat
    {
        std::unique_ptr<juce::AudioFormat> integerFormat;   // nullptr: a float WAV
        int bits = 32;
        int quality = 0;
    };

    std::optional<OutputFormat> outputFormatFor (const juce::File& file)
    {
        const auto extension = file.getFileExtension().toLowerCase();

        if (extension == ".wav")
            return OutputFormat {};

        if (extension == ".aiff" || extension == ".aif")
            return OutputFormat { std::make_unique<juce::AiffAudioFormat>(), 24, 0 };

        if (extension == ".flac")
            if (auto flac = vlm::makeFlacFormat())
                return OutputFormat { std::move (flac), 24, 5 };   // libFLAC's default level

        return std::nullopt;
    }

    /** "N samples clipped …" for samples beyond full scale, which an integer format cannot hold. */
    juce::String clipWarning (const juce::File& file, const juce::AudioBuffer<float>& audio, int bits)
    {
        juce::int64 clipped = 0;
        float peak = 0.0f;

        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const auto level = std::abs (audio.getSample (c, i));
                clipped += level > 1.0f ? 1 : 0;
                peak = std::max (peak, level);
            }

        if (clipped == 0)
            return {};

        return juce::String (clipped) + (clipped == 1 ? " sample" : " samples") + " clipped in " + file.getFullPathName()
               + juce::String::formatted (", peak %+.2f dBFS", juce::Decibels::gainToDecibels (peak)) + " (a " + juce::String (bits)
               + "-bit file holds up to 0 dBFS; lower masterOutputGainDb or write a .wav)";
    }
}

std::optional<AudioFiles::Source> AudioFiles::read (const juce::File& file, juce::String& error)
{
    const auto refuse = [&] (const juce::String& why)
    {
        error = "cannot read " + file.getFullPathName() + ": " + why;
        return std::nullopt;
    };

    Layout layout;
    std::unique_ptr<juce::AudioFormatReader> reader;

    if (auto why = open (file, layout, reader); why.isNotEmpty())
        return refuse (why);

    if (auto refusal = notTaken (file, *reader); refusal.isNotEmpty())
    {
        error = refusal;
        return std::nullopt;
    }

    if (auto why = missingAudio (file, layout, *reader); why.isNotEmpty())
        return refuse (why);

    Source source;

    if (auto why = readWhole (*reader, source); why.isNotEmpty())
        return refuse (why);

    return source;
}

juce::String AudioFiles::checkOutputName (const juce::File& file)
{
    if (file.hasFileExtension (".flac") && vlm::makeFlacFormat() == nullptr)
        return "cannot write " + file.getFullPathName() + ": this velmora-render was built without FLAC (libFLAC was not found)";

    if (! outputFormatFor (file))
        return "cannot write " + file.getFullPathName() + ": the name must end in .wav (32-bit float), .aiff, .aif or .flac (24-bit)";

    return {};
}

AudioFiles::Written AudioFiles::write (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    auto output = outputFormatFor (file);
    if (! output)
        return { checkOutputName (file), {} };

    Written result;
    result.error = FileWrite::throughTemporary (file,
                                                [&] (juce::OutputStream& stream)
                                                {
        if (output->integerFormat == nullptr)
            return FloatWav::write (stream, audio, sampleRate);

        // The writer deletes the stream it is given: it gets one that passes on to the file's.
        auto lent = std::make_unique<FileWrite::WatchedStream> (stream);
        std::unique_ptr<juce::AudioFormatWriter> writer (output->integerFormat->createWriterFor (
            lent.get(), sampleRate, (unsigned int) audio.getNumChannels(), output->bits, {}, output->quality));

        if (writer == nullptr)
            return juce::Result::fail ("a " + output->integerFormat->getFormatName() + " cannot be written at " + juce::String (sampleRate)
                                       + " Hz");

        lent.release();   // owned by the writer now

        return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) ? juce::Result::ok()
                                                                                    : juce::Result::fail ("the encoder failed");
    });

    // A 32-bit WAV holds floats, which go beyond full scale unharmed.
    if (result.error.isEmpty() && output->bits < 32)
        result.warning = clipWarning (file, audio, output->bits);

    return result;
}
