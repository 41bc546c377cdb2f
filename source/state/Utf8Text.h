#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <optional>

namespace vlm
{
    /** Text from bytes that come from outside (a host's state, a user's file), up to the first zero
        byte, or nothing when they are not valid UTF-8. JUCE's UTF-8 reader trusts its input: a broken
        sequence can make it, and the XML parser behind it, read past the end of the text. */
    inline std::optional<juce::String> validUtf8Text (const void* data, size_t size)
    {
        if (data == nullptr)
            return std::nullopt;

        const auto* bytes = static_cast<const char*> (data);
        const auto length = (size_t) (std::find (bytes, bytes + size, '\0') - bytes);

        if (length > (size_t) std::numeric_limits<int>::max() || ! juce::CharPointer_UTF8::isValidString (bytes, (int) length))
            return std::nullopt;

        return juce::String::fromUTF8 (bytes, (int) length);
    }
}
