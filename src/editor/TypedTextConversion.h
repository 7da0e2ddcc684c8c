// Conversions of the text typed into a value edit to the normalized value of
// its parameter, as the value edit's text-to-value function. Numbers are read
// in the C locale whatever the host's locale. A text without a number is not
// taken (false, the value unchanged): the edit keeps its value and sends nothing.
#pragma once

namespace VSTGUI {
class CTextEdit;
}

namespace keltor {

// Knob positions 0..10.
bool knobTextToValue(const char* text, float& value, VSTGUI::CTextEdit* edit);
// Levels -25..25 dB.
bool gainTextToValue(const char* text, float& value, VSTGUI::CTextEdit* edit);
// Boost 0..20 dB.
bool boostTextToValue(const char* text, float& value, VSTGUI::CTextEdit* edit);
// The plain range of Gate Threshold (-130..-80 dB) and of P.Tube Bias (-50..-20 V).
bool gateThresholdTextToValue(const char* text, float& value, VSTGUI::CTextEdit* edit);
bool pTubeBiasTextToValue(const char* text, float& value, VSTGUI::CTextEdit* edit);

// The leading number of a text (white space skipped), read in the C locale;
// false when the text does not start with one.
bool readLeadingNumber(const char* text, float& number);

} // namespace keltor
