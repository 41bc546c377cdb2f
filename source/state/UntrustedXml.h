#pragma once

#include "state/Utf8Text.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

namespace vlm
{
    /** Parses XML that comes from outside (a host's state, a user's file). JUCE's parser loops
        forever when a comment or processing instruction inside an element is followed by text, so
        such documents are refused before it sees them: our documents never contain either there. */
    inline std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
    {
        // The markers are ASCII, so the UTF-8 bytes can be searched directly, in one pass each.
        const auto bytes = text.toStdString();
        const auto isSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };

        auto firstElement = bytes.find ('<');
        while (firstElement != std::string::npos && firstElement + 1 < bytes.size()
               && (bytes[firstElement + 1] == '?' || bytes[firstElement + 1] == '!'))
            firstElement = bytes.find ('<', firstElement + 1);

        if (firstElement == std::string::npos)
            return {};

        for (const std::string closing : { "?>", "-->" })
        {
            for (auto end = bytes.find (closing, firstElement); end != std::string::npos; end = bytes.find (closing, end + 1))
            {
                auto next = end + closing.size();
                while (next < bytes.size() && isSpace (bytes[next]))
                    ++next;

                if (next < bytes.size() && bytes[next] != '<')
                    return {};
            }
        }

        return juce::XmlDocument::parse (text);
    }

    /** The same, from raw bytes that must be UTF-8. */
    inline std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t size)
    {
        const auto text = validUtf8Text (data, size);
        return text ? parseUntrustedXml (*text) : nullptr;
    }
}
