#pragma once

#include <string>
#include <string_view>

namespace velmora::runtime {

// A number that remembers whether it holds a double or a single, and is
// rendered by that kind: a single to 7 significant digits, a double to 15.
// The single nearest 12.3 renders "12.3" as a single, but would render
// "12.3000001907349" as a double: the kind is part of the value.
class NumberSlot {
public:
    explicit NumberSlot(double value) : m_double(value) {}

    void setDouble(double value)
    {
        m_double = value;
        m_isSingle = false;
    }
    void setSingle(float value)
    {
        m_single = value;
        m_isSingle = true;
    }

    bool isSingle() const { return m_isSingle; }
    // The value as a double; a single widens exactly.
    double asDouble() const { return m_isSingle ? static_cast<double>(m_single) : m_double; }
    // The single held; only meaningful when isSingle().
    float single() const { return m_single; }

    std::string render(std::string_view separator) const;

private:
    double m_double = 0.0;
    float m_single = 0.0f;
    bool m_isSingle = false;
};

} // namespace velmora::runtime
