#include "BatchRender.h"

#include "FileWrite.h"
#include "OfflineRender.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace vlm;

namespace
{
    /** A name for the file that is the same however the file is reached: through '..' or
        symbolic links, and in any case where names ignore case. Outputs that do not exist yet
        are told apart by it. */
    std::string identity (const juce::File& file)
    {
        std::error_code error;
        const auto path = FileWrite::path (file);
        const auto canonical = std::filesystem::weakly_canonical (path, error);
        const auto utf8 = error ? path.u8string() : canonical.u8string();
        const auto name = juce::String::fromUTF8 (reinterpret_cast<const char*> (utf8.data()), (int) utf8.size());
        return (juce::File::areFileNamesCaseSensitive() ? name : name.toLowerCase()).toStdString();
    }

    /** One file on its way: configured on the message thread, rendered on a thread of its own. */
    struct Running
    {
        BatchRender::Job job;
        std::unique_ptr<ReverbPluginAudioProcessor> processor;
        std::thread thread;
        std::atomic<double> progress { 0.0 };
        std::atomic<double> sampleRate { 0.0 };   // the input's, once it is read
        std::atomic<bool> finished { false };
        juce::String error;   // written by the job's thread before `finished`
    };

    juce::String renderOne (Running& r, const RenderOptions& options)
    {
        try
        {
            juce::String error;
            const auto source = AudioFiles::read (r.job.input, error);
            if (! source)
                return error;

            r.sampleRate = source->sampleRate;

            const auto rendered = OfflineRender::render (*r.processor, *source, options.blockSize, options.tailSeconds,
                                                         [&r] (int done, int total) { r.progress = (double) done / total; });

            // A float WAV holds every sample: there is no clipping to warn of.
            return AudioFiles::write (r.job.output, rendered, source->sampleRate).error;
        }
        catch (const std::bad_alloc&)
        {
            return "not enough memory to render " + r.job.input.getFullPathName();
        }
    }

    /** The batch on its way: a file per thread, at most `width` at once, with one progress line. */
    class Batch
    {
    public:
        Batch (const RenderOptions& o, std::vector<BatchRender::Job> j, const std::array<float, 3>& c) :
            options (o), jobs (std::move (j)), crossovers (c)
        {}

        /** Renders every file; returns the process's exit status. */
        int run()
        {
            while (next < total || ! running.empty())
            {
                startFiles();
                waitForAFile();
                collectFinished();
                progress.update (progressText());
            }

            progress.finish (progressText());

            std::cout << "wrote " << written << " of " << total << " files into " << options.outDir.getFullPathName() << std::endl;

            if (failed > 0)
            {
                std::cerr << "velmora-render: " << failed << " of " << total << (total == 1 ? " file" : " files") << " failed" << std::endl;
                return 1;
            }

            return 0;
        }

    private:
        /** Starts files until `width` are running. Processors are made and set up here, on the
            message thread, as a host would; only the rendering runs on the files' threads. */
        void startFiles()
        {
            while (next < total && (int) running.size() < width)
            {
                auto& r = running.emplace_back();
                r.job = jobs[(size_t) next++];
                r.processor = std::make_unique<ReverbPluginAudioProcessor>();

                if (auto refusal = OfflineRender::configure (*r.processor, options); refusal.refused())
                {
                    r.error = refusal.reason;
                    r.finished = true;
                    continue;
                }

                r.thread = std::thread (
                    [&r, this]
                    {
                    r.error = renderOne (r, options);
                    {
                        const std::lock_guard<std::mutex> lock (mutex);
                        r.finished = true;
                    }
                    changed.notify_one();
                });
            }
        }

        /** Waits until a file has finished, or a tenth of a second for the progress line. */
        void waitForAFile()
        {
            std::unique_lock<std::mutex> lock (mutex);
            changed.wait_for (lock, std::chrono::milliseconds (100),
                              [&] {
                return std::any_of (running.begin(), running.end(), [] (const Running& r) { return r.finished.load(); });
            });
        }

        /** Counts the finished files and says why one failed; notes the crossovers once for each
            rate among the inputs, as each input is read. */
        void collectFinished()
        {
            for (auto it = running.begin(); it != running.end();)
            {
                if (const double rate = it->sampleRate; rate > 0.0 && ratesNoted.insert (rate).second)
                    if (auto note = OfflineRender::crossoverNote (crossovers, rate); note.isNotEmpty())
                        progress.interrupt ("velmora-render: " + note);

                if (! it->finished)
                {
                    ++it;
                    continue;
                }

                if (it->thread.joinable())
                    it->thread.join();

                if (it->error.isEmpty())
                    ++written;
                else
                {
                    ++failed;
                    progress.interrupt ("velmora-render: " + it->error);
                }

                it = running.erase (it);
            }
        }

        juce::String progressText() const
        {
            auto done = (double) (written + failed);
            for (const auto& r : running)
                done += r.progress;

            // A file whose audio is rendered is still being written: 100 % is every file finished.
            auto percent = (int) (100.0 * done / total);
            if (written + failed < total)
                percent = std::min (percent, 99);

            return "rendering " + juce::String (total) + " files: " + juce::String (percent) + "% (" + juce::String (written) + " written"
                   + (failed > 0 ? ", " + juce::String (failed) + " failed)" : juce::String (")"));
        }

        const RenderOptions& options;
        const std::vector<BatchRender::Job> jobs;
        const std::array<float, 3> crossovers;
        const int total = (int) jobs.size();
        const int width = options.jobs > 0 ? options.jobs : juce::jmax (1, juce::SystemStats::getNumCpus());

        std::mutex mutex;
        std::condition_variable changed;
        std::list<Running> running;
        OfflineRender::ProgressLine progress;
        int next = 0, written = 0, failed = 0;
        std::set<double> ratesNoted;   // the crossovers are noted once for each rate among the inputs
    };
}

juce::String BatchRender::plan (const juce::Array<juce::File>& inputs, const juce::File& outDir, const juce::File& stateFile,
                               std::vector<Job>& jobs)
{
    jobs.clear();

    // Every render writes a WAV file, whatever the input's format.
    for (const auto& input : inputs)
        jobs.push_back ({ input, outDir.getChildFile (input.getFileNameWithoutExtension() + ".wav") });

    std::map<std::string, const Job*> byOutput;

    for (const auto& job : jobs)
    {
        // Only an output that exists can be an input, by any name or link.
        if (job.output.exists())
            for (const auto& other : jobs)
                if (FileWrite::isSameFile (job.output, other.input))
                    return "the output " + job.output.getFullPathName() + " would overwrite the input " + other.input.getFullPathName()
                           + "; choose another --out-dir";

        if (FileWrite::isSameFile (job.output, stateFile))
            return "the output " + job.output.getFullPathName() + " would overwrite the state file " + stateFile.getFullPathName()
                   + "; choose another --out-dir";

        if (const auto [earlier, isNew] = byOutput.emplace (identity (job.output), &job); ! isNew)
            return earlier->second->input.getFullPathName() + " and " + job.input.getFullPathName() + " would both be written to "
                   + job.output.getFullPathName();
    }

    return {};
}

int BatchRender::run (const RenderOptions& options)
{
    std::vector<Job> jobs;
    if (auto problem = plan (options.inputs, options.outDir, options.stateFile, jobs); problem.isNotEmpty())
        return Refusal { problem }.report();

    // The settings are the same for every file: refused once, before anything is written.
    std::array<float, 3> crossovers {};
    {
        ReverbPluginAudioProcessor probe;
        if (auto refusal = OfflineRender::configure (probe, options); refusal.refused())
            return refusal.report();

        crossovers = OfflineRender::crossovers (probe);
    }

    if (options.outDir.existsAsFile())
        return Refusal { options.outDir.getFullPathName() + " is a file, not a folder" }.report();

    if (auto made = options.outDir.createDirectory(); made.failed())
        return Refusal { "cannot create " + options.outDir.getFullPathName() + ": " + made.getErrorMessage() }.report();

    return Batch (options, std::move (jobs), crossovers).run();
}
