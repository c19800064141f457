/*
 * Raises the dictionary templates' errors outside the templates, so their instantiations share one
 * copy of each message.
 */
#include "core/SerializableDictionary.h"

namespace detail {

void ThrowKeyNotFound() { throw std::out_of_range("The given key was not present in the dictionary."); }

void ThrowDuplicateKey() { throw std::invalid_argument("An item with the same key has already been added."); }

void ThrowReadOnly() { throw std::logic_error("This dictionary is read-only"); }

}  // namespace detail
