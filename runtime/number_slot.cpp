/*
 * Picks the text conversion by the kind of value the slot last stored.
 */
#include "number_slot.h"

#include "display.h"

namespace velmora::runtime {

std::string NumberSlot::render(std::string_view separator) const
{
    return m_isSingle ? displaySingle(m_single, separator) : displayDouble(m_double, separator);
}

} // namespace velmora::runtime
