#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

/** How the tools write a file: whole or not at all, and saying in a few words why not. */
namespace FileWrite
{
    /** The file's name as the standard library takes it, in UTF-8 on every system. */
    inline std::filesystem::path path (const juce::File& file)
    {
        const auto utf8 = file.getFullPathName().toStdString();
        return std::u8string (utf8.begin(), utf8.end());
    }

    /** Whether two names reach one existing file, however they reach it: through a symbolic or
        a hard link, '.' or '..', or in a case the file system ignores. */
    inline bool isSameFile (const juce::File& a, const juce::File& b)
    {
        std::error_code error;
        return std::filesystem::equivalent (path (a), path (b), error) && ! error;
    }

    /** Why `file` could not be written, in a few words: "no such folder", "permission denied",
        "disk full", or the system's own words. `status` is what the failed stream reported. */
    inline juce::String reason (const juce::File& file, const juce::Result& status)
    {
        const auto folder = file.getParentDirectory();

        if (! folder.exists())
            return "no such folder";

        if (! folder.isDirectory())
            return folder.getFullPathName() + " is not a folder";

        if (file.isDirectory())
            return "it is a folder";

        // The streams report errno in strerror's words.
        const auto message = status.getErrorMessage();
        const std::pair<int, const char*> known[] { { EACCES, "permission denied" },
                                                    { EPERM, "permission denied" },
                                                    { ENOSPC, "disk full" },
#ifdef EDQUOT
                                                    { EDQUOT, "disk quota exceeded" },
#endif
                                                    { EROFS, "read-only file system" } };

        for (const auto& [code, words] : known)
            if (message == std::strerror (code))
                return words;

        return message.isNotEmpty() ? message.toLowerCase() : juce::String ("unknown error");
    }

    /** Passes everything on to a stream it does not own, and remembers whether a write fell
        short: a write that fills the disk is cut short without an error of its own. */
    struct WatchedStream : juce::OutputStream
    {
        explicit WatchedStream (juce::OutputStream& s) : target (s) {}

        void flush() override { target.flush(); }
        bool setPosition (juce::int64 position) override { return target.setPosition (position); }
        juce::int64 getPosition() override { return target.getPosition(); }

        bool write (const void* data, size_t bytes) override
        {
            const auto written = target.write (data, bytes);
            cutShort = cutShort || ! written;
            return written;
        }

        juce::OutputStream& target;
        bool cutShort = false;
    };

    /** Writes `file` through a temporary file beside it that replaces it only once `write` has
        succeeded, so a failed write leaves nothing behind. `write` returns a failed Result with
        its own reason when it cannot encode what it was given. Returns an empty string, or the
        one-line "cannot write FILE: reason". */
    inline juce::String throughTemporary (const juce::File& file, const std::function<juce::Result (juce::OutputStream&)>& write)
    {
        const auto failed = [&file] (const juce::Result& status)
        { return "cannot write " + file.getFullPathName() + ": " + reason (file, status); };

        // Moving the temporary file into place would take an empty folder's place.
        if (file.isDirectory())
            return failed (juce::Result::fail (std::strerror (EISDIR)));

        juce::TemporaryFile temp (file);

        {
            // Unbuffered, so that every write that falls short is seen, the last one too.
            juce::FileOutputStream stream (temp.getFile(), 0);
            if (stream.failedToOpen())
                return failed (stream.getStatus());

            WatchedStream watched (stream);
            const auto written = write (watched);
            stream.flush();

            // A stream that failed says why; a write cut short without a reason is a full disk
            // where the disk has no room left; the encoder's own reason comes last.
            if (stream.getStatus().failed())
                return failed (stream.getStatus());

            if ((watched.cutShort || written.failed()) && temp.getFile().getBytesFreeOnVolume() == 0)
                return failed (juce::Result::fail (std::strerror (ENOSPC)));

            if (written.failed())
                return "cannot write " + file.getFullPathName() + ": " + written.getErrorMessage();

            if (watched.cutShort)
                return "cannot write " + file.getFullPathName() + ": a write was cut short";
        }

        if (! temp.overwriteTargetFileWithTemporary())
            return failed (juce::Result::fail (std::strerror (errno)));

        return {};
    }
}
