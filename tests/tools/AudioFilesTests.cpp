#include "AudioFiles.h"
#include "FlacFormat.h"
#include "FloatWav.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;

    /** Two channels of a tone peaking at `level`, with a few samples at and beyond full scale
        where `overs` asks. */
    juce::AudioBuffer<float> tone (float level, bool overs = false)
    {
        juce::AudioBuffer<float> audio (2, 20000);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (c, i, level * std::sin (0.031f * (float) (i + 7 * c)));

        if (overs)
            for (const auto& [index, value] : { std::pair { 10, 1.0f }, { 20, -1.0f }, { 30, 1.5f }, { 40, -1.2f }, { 50, 1.0001f } })
                audio.setSample (1, index, value);

        return audio;
    }
}

// Every way the renderer's files go: inputs cut short refused with what is wrong, outputs refused
// for a name it cannot write or a missing folder (leaving nothing behind), and each format it
// writes read back by the framework's reader, with clipping reported for the integer formats.
TEST (AudioFiles, TakeInputsWholeAndWriteTheFormatTheNameAsks)
{
    const juce::TemporaryFile folder;
    const auto dir = folder.getFile();
    ASSERT_TRUE (dir.createDirectory());

    // Whole files to cut short, written as the renderer writes them.
    for (const auto* name : { "whole.wav", "whole.aiff", "whole.flac" })
    {
        if (AudioFiles::checkOutputName (dir.getChildFile (name)).isEmpty())
        {
            ASSERT_EQ (AudioFiles::write (dir.getChildFile (name), tone (0.9f), rate).error, "");
        }
    }

    struct Case
    {
        const char* what;
        const char* file;      // the output written, or the input read where `cutFrom` is set
        const char* cutFrom;   // a whole file whose first `keep` bytes are the input
        juce::int64 keep;
        juce::String refusal;   // what follows "cannot read/write FILE: ", or empty
        bool overs;             // the tone has samples at and beyond full scale
        juce::String format;    // the framework reader's name for what was written
        unsigned int bits;
    };

    const juce::String cutShort ("the file is cut short: its header promises 20000 frames, it holds ");
    const juce::String badName ("the name must end in .wav (32-bit float), .aiff, .aif or .flac (24-bit)");

    std::vector<Case> cases {
        { "WAV cut in its audio", "cut.wav", "whole.wav", 1000, cutShort, false, {}, 0 },
        { "AIFF cut in its audio", "cut.aiff", "whole.aiff", 3000, cutShort, false, {}, 0 },
        { "WAV cut in its header", "header.wav", "whole.wav", 20, "its WAV header cannot be parsed", false, {}, 0 },
        { "an MP3 name", "out.mp3", nullptr, 0, badName, false, {}, 0 },
        { "no extension", "out", nullptr, 0, badName, false, {}, 0 },
        { "a missing folder", "nosuch/dir/out.wav", nullptr, 0, "no such folder", false, {}, 0 },
        { "WAV keeps what is beyond full scale", "float.WAV", nullptr, 0, {}, true, "WAV file", 32 },
        { "AIFF", "int.aif", nullptr, 0, {}, false, "AIFF file", 24 },
        { "AIFF clipped", "clipped.aiff", nullptr, 0, {}, true, "AIFF file", 24 },
    };

    if (vlm::makeFlacFormat() != nullptr)
    {
        const juce::String flacCutShort ("the file is cut short or damaged: its header promises 20000 frames, it holds ");
        cases.push_back ({ "FLAC cut in its audio", "cut.flac", "whole.flac", 3000, flacCutShort, false, {}, 0 });
        cases.push_back ({ "FLAC", "int.flac", nullptr, 0, {}, false, "FLAC file", 24 });
        cases.push_back ({ "FLAC clipped", "clipped.flac", nullptr, 0, {}, true, "FLAC file", 24 });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = dir.getChildFile (c.file);

        if (c.cutFrom != nullptr)
        {
            juce::MemoryBlock whole;
            ASSERT_TRUE (dir.getChildFile (c.cutFrom).loadFileAsData (whole));
            ASSERT_GT ((juce::int64) whole.getSize(), c.keep);
            ASSERT_TRUE (file.replaceWithData (whole.getData(), (size_t) c.keep));

            juce::String error;
            EXPECT_FALSE (AudioFiles::read (file, error).has_value());
            EXPECT_TRUE (error.startsWith ("cannot read " + file.getFullPathName() + ": " + c.refusal)) << error;
            continue;
        }

        const auto audio = tone (0.9f, c.overs);
        const auto written = AudioFiles::write (file, audio, rate);

        if (c.refusal.isNotEmpty())
        {
            EXPECT_EQ (written.error, "cannot write " + file.getFullPathName() + ": " + c.refusal);
            EXPECT_TRUE (dir.findChildFiles (juce::File::findFilesAndDirectories, true, "out*").isEmpty());
            EXPECT_FALSE (dir.getChildFile ("nosuch").exists());
            continue;
        }

        ASSERT_EQ (written.error, "");

        // Of the overs, 1.0 and -1.0 are held; 1.5, -1.2 and 1.0001 clip in an integer format.
        EXPECT_EQ (written.warning, c.overs && c.bits < 32 ? "3 samples clipped in " + file.getFullPathName()
                                                                 + ", peak +3.52 dBFS (a 24-bit file holds up to 0 dBFS;"
                                                                   " lower masterOutputGainDb or write a .wav)"
                                                           : juce::String());

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        if (auto flac = vlm::makeFlacFormat())
            formats.registerFormat (flac.release(), false);

        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), c.format);
        EXPECT_EQ (reader->bitsPerSample, c.bits);
        EXPECT_EQ (reader->usesFloatingPointData, c.bits == 32);
        EXPECT_EQ (reader->sampleRate, rate);
        ASSERT_EQ (reader->numChannels, 2u);
        ASSERT_EQ (reader->lengthInSamples, audio.getNumSamples());

        juce::AudioBuffer<float> back (2, audio.getNumSamples());
        ASSERT_TRUE (reader->read (&back, 0, back.getNumSamples(), 0, true, true));

        // Float keeps every sample as it was; 24 bits keep it to a step, clipped at full scale.
        const auto step = c.bits == 32 ? 0.0f : 1.5f / (1 << 23);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const auto sample = audio.getSample (ch, i);
                ASSERT_NEAR (back.getSample (ch, i), c.bits == 32 ? sample : juce::jlimit (-1.0f, 1.0f, sample), step)
                    << "channel " << ch << ", sample " << i;
            }
    }
}

// A WAV written to a pipe cannot have its sizes filled in afterwards: it is read to the end of the
// file, a last partial frame left out.
TEST (AudioFiles, ReadStreamedWavToTheEnd)
{
    const juce::TemporaryFile file (".wav");

    for (const auto& [riffSize, dataSize] :
         { std::pair<juce::uint32, juce::uint32> { 0, 0 }, { 0xffffffff, 0xffffffff }, { 0, 0xffffffff } })
    {
        SCOPED_TRACE (juce::String::toHexString ((int) riffSize) + " " + juce::String::toHexString ((int) dataSize));

        // 16-bit stereo, 6 frames and a byte of a seventh.
        juce::MemoryOutputStream bytes;
        bytes.write ("RIFF", 4);
        bytes.writeInt ((int) riffSize);
        bytes.write ("WAVEfmt ", 8);
        bytes.writeInt (16);
        bytes.writeShort (1);
        bytes.writeShort (2);
        bytes.writeInt (44100);
        bytes.writeInt (44100 * 4);
        bytes.writeShort (4);
        bytes.writeShort (16);
        bytes.write ("data", 4);
        bytes.writeInt ((int) dataSize);
        for (int i = 0; i < 12; ++i)
            bytes.writeShort ((short) (1000 * (i + 1) * (i % 2 == 0 ? 1 : -1)));
        bytes.writeByte (0x7f);
        ASSERT_TRUE (file.getFile().replaceWithData (bytes.getData(), bytes.getDataSize()));

        juce::String error;
        const auto source = AudioFiles::read (file.getFile(), error);
        ASSERT_TRUE (source.has_value()) << error;
        EXPECT_EQ (source->sampleRate, 44100.0);
        ASSERT_EQ (source->audio.getNumChannels(), 2);
        ASSERT_EQ (source->audio.getNumSamples(), 6);

        for (int i = 0; i < 6; ++i)
        {
            EXPECT_FLOAT_EQ (source->audio.getSample (0, i), 1000.0f * (float) (2 * i + 1) / 32768.0f);
            EXPECT_FLOAT_EQ (source->audio.getSample (1, i), -1000.0f * (float) (2 * i + 2) / 32768.0f);
        }
    }
}

namespace
{
    /** The body of each chunk of a RIFF or RF64 file (or header), by its four-letter ID. */
    std::map<std::string, juce::MemoryBlock> chunks (const juce::MemoryBlock& file, size_t dataSize = 0)
    {
        std::map<std::string, juce::MemoryBlock> found;
        const auto* bytes = static_cast<const char*> (file.getData());

        for (size_t at = 12; at + 8 <= file.getSize();)
        {
            const std::string id (bytes + at, 4);
            auto size = (size_t) juce::ByteOrder::littleEndianInt (bytes + at + 4);

            // An RF64's data chunk leaves its size to the ds64 chunk.
            if (id == "data" && size == 0xffffffff)
                size = dataSize;

            found[id] = juce::MemoryBlock (bytes + at + 8, std::min (size, file.getSize() - at - 8));
            at += 8 + size + (size & 1);
        }

        return found;
    }

    /** What the format and fact chunks of a float WAV hold, field by field. */
    void expectFloatFormat (const std::map<std::string, juce::MemoryBlock>& chunks, int channels, juce::uint32 sampleRate,
                            juce::uint64 frames)
    {
        ASSERT_EQ (chunks.count ("fmt "), 1u);
        const auto& fmt = chunks.at ("fmt ");
        ASSERT_EQ (fmt.getSize(), 18u);   // WAVEFORMATEX, with the size of its extension
        const auto* f = static_cast<const char*> (fmt.getData());
        const auto u16 = [f] (int at) { return juce::ByteOrder::littleEndianShort (f + at); };
        const auto u32 = [f] (int at) { return juce::ByteOrder::littleEndianInt (f + at); };

        EXPECT_EQ (u16 (0), 3);   // WAVE_FORMAT_IEEE_FLOAT
        EXPECT_EQ (u16 (2), channels);
        EXPECT_EQ (u32 (4), sampleRate);
        EXPECT_EQ (u32 (8), sampleRate * 4 * (juce::uint32) channels);
        EXPECT_EQ (u16 (12), 4 * channels);
        EXPECT_EQ (u16 (14), 32);
        EXPECT_EQ (u16 (16), 0);   // no extension

        ASSERT_EQ (chunks.count ("fact"), 1u);
        ASSERT_EQ (chunks.at ("fact").getSize(), 4u);
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (chunks.at ("fact").getData()), frames);
    }
}

// A float WAV has the format chunk every format but integer PCM must have, with the size of its
// extension (the framework's writer leaves it out, and sox warns of that), and a fact chunk; its
// samples are exactly as they were: signed zeros, subnormals, infinities and NaNs with their payloads.
TEST (AudioFiles, FloatWavHasTheWholeFormatChunkAndEverySampleBitForBit)
{
    const juce::TemporaryFile temp (".wav");
    auto audio = tone (0.9f);
    const std::uint32_t odd[] { 0x80000000, 0x00000001, 0x7f800000, 0xff800000, 0x7fc12345, 0xffa00001 };
    for (size_t i = 0; i < std::size (odd); ++i)
        std::memcpy (audio.getWritePointer ((int) i % 2, 100 + (int) i), &odd[i], sizeof (float));

    ASSERT_EQ (AudioFiles::write (temp.getFile(), audio, 44100.0).error, "");

    juce::MemoryBlock file;
    ASSERT_TRUE (temp.getFile().loadFileAsData (file));
    EXPECT_EQ (std::string (static_cast<const char*> (file.getData()), 4), "RIFF");

    const auto found = chunks (file);
    expectFloatFormat (found, 2, 44100, (juce::uint64) audio.getNumSamples());
    ASSERT_EQ (found.count ("data"), 1u);

    const auto& data = found.at ("data");
    ASSERT_EQ (data.getSize(), (size_t) audio.getNumSamples() * 2 * sizeof (float));

    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ (std::memcmp (static_cast<const char*> (data.getData()) + (2 * i + c) * 4, audio.getReadPointer (c, i), 4), 0)
                << "channel " << c << ", sample " << i;
}

// Mono, and past 4 GiB of audio an RF64 with its sizes in the ds64 chunk; the framework's reader
// takes each for what it is.
TEST (AudioFiles, FloatWavHeaderForEveryLayoutAndLength)
{
    struct Case
    {
        const char* what;
        int channels;
        juce::uint64 frames;
        const char* form;
    };

    for (const auto& c : { Case { "mono", 1, 20000, "RIFF" }, Case { "stereo past 4 GiB", 2, (1u << 29) + 1, "RF64" } })
    {
        SCOPED_TRACE (c.what);
        const auto header = FloatWav::header (c.channels, 96000.0, c.frames);
        const auto dataSize = c.frames * 4 * (juce::uint64) c.channels;

        EXPECT_EQ (std::string (static_cast<const char*> (header.getData()), 4), c.form);
        const auto found = chunks (header, (size_t) dataSize);
        expectFloatFormat (found, c.channels, 96000, c.frames);

        if (std::string (c.form) == "RF64")
        {
            ASSERT_EQ (found.count ("ds64"), 1u);
            const auto* ds64 = static_cast<const char*> (found.at ("ds64").getData());
            EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (ds64), header.getSize() - 8 + dataSize);
            EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (ds64 + 8), dataSize);
            EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (ds64 + 16), c.frames);
        }

        const std::unique_ptr<juce::AudioFormatReader> reader (
            juce::WavAudioFormat().createReaderFor (new juce::MemoryInputStream (header, true), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_TRUE (reader->usesFloatingPointData);
        EXPECT_EQ (reader->bitsPerSample, 32u);
        EXPECT_EQ (reader->numChannels, (unsigned int) c.channels);
        EXPECT_EQ (reader->sampleRate, 96000.0);
        EXPECT_EQ ((juce::uint64) reader->lengthInSamples, c.frames);
    }
}
