#pragma once

#include <algorithm>

namespace vlm
{
    /** The layout of the delays that take a whole block or piece at a time (a band's pre-delay, the
        early reflections, the diffusers' short delays): one straight run of storage, the last
        `history` samples followed by room for new ones. A block is written straight after the history
        and every read of it is a straight run too, however the delay falls, so the loops over a block
        vectorise where a ring's wrap would stop them. When the room is used up the history moves back
        to the start: with room at least as long as the history, that costs at most one copy per
        sample written. Reads go through the same interpolation policies as DelayLine.

        The storage is the owner's (several runs may share one block of memory); this keeps the place. */
    class DelayRun
    {
    public:
        /** A run that keeps `historyLength` samples and takes blocks of up to `roomLength` at once. */
        void setSize (int historyLength, int roomLength) noexcept
        {
            history = historyLength;
            room = std::max (roomLength, historyLength);
            reset();
        }

        /** Floats of storage the run needs. */
        int getStorageSize() const noexcept { return history + room; }
        int getRoom() const noexcept { return room; }

        void reset() noexcept { position = history; }

        /** Starts a block of n <= room samples and returns where in the storage it goes, with the
            last `history` samples straight before it. When the block would not fit, the history has
            to go back to the start first: moveBack (from, count) is called to move `count` samples
            from `from` to 0 in every line the owner keeps at this place. */
        template <typename MoveBack>
        int startBlock (int n, MoveBack&& moveBack) noexcept
        {
            if (position + n > history + room)
            {
                moveBack (position - history, history);
                position = history;
            }

            const auto start = position;
            position += n;
            return start;
        }

        /** Moves `count` samples from `from` to the start of one line (the usual moveBack). */
        static void moveBack (float* line, int from, int count) noexcept { std::copy (line + from, line + from + count, line); }

    private:
        int history = 0, room = 0, position = 0;
    };
}
