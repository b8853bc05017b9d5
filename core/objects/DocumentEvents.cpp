// The registered document listeners and the table that calls them all.
#include "DocumentEvents.h"

#include <algorithm>
#include <vector>

namespace {

// Held as a function-local static, so it is built on first use and a listener may register from
// another file's static initialiser.
std::vector<const DocumentListener*>& Listeners()
{
    static std::vector<const DocumentListener*> listeners;
    return listeners;
}

// Starts with every member NULL and is rewritten in place, so a reference from GetDocumentEvents()
// stays good and sees later changes.
DocumentListener s_events;

// The table member for listener member M: calls M of every listener that has it.
template <class T, T M>
struct FanOut;

// Takes the argument types from the member's own type, so Call fits the table slot exactly. It
// matches void members alone; getPropertyRow returns a value and goes through FirstPropertyRow.
template <class... A, void (*DocumentListener::*M)(A...)>
struct FanOut<void (*DocumentListener::*)(A...), M> {
    static void Call(A... args)
    {
        // A copy: a listener may register or leave while it is told.
        const std::vector<const DocumentListener*> listeners = Listeners();
        for (const DocumentListener* listener : listeners)
            if (listener->*M)
                (listener->*M)(args...);
    }
};

// Listeners are asked in order of registration and the first real row ends the search: answers of
// -1, 4 and 7 give 4, and the third is not asked.
int FirstPropertyRow(DisplayList* list, DisplayObject* object)
{
    for (const DocumentListener* listener : Listeners())
        if (listener->getPropertyRow) {
            const int row = listener->getPropertyRow(list, object);
            if (row != -1)
                return row;
        }
    return -1;
}

template <class T>
void Pick(T DocumentListener::*member, T fanOut)
{
    const bool any = std::any_of(Listeners().begin(), Listeners().end(),
                                 [member](const DocumentListener* l) { return l->*member != nullptr; });
    // NULL without a taker, which is why callers test a member before they call it.
    s_events.*member = any ? fanOut : nullptr;
}

#define FAN_OUT(name) Pick(&DocumentListener::name, &FanOut<decltype(&DocumentListener::name), &DocumentListener::name>::Call)

// A member added to DocumentListener needs a line here too, or its table entry stays NULL and no
// listener hears it.
void RebuildEvents()
{
    FAN_OUT(onObjectSelected);
    FAN_OUT(onObjectShown);
    FAN_OUT(onObjectInserted);
    Pick(&DocumentListener::getPropertyRow, &FirstPropertyRow);
    FAN_OUT(onObjectRemoved);
    FAN_OUT(detachPropertyBar);
    FAN_OUT(refreshPropertyBar);
    FAN_OUT(rebuildPropertyBar);
    FAN_OUT(onDocumentChanged);
    FAN_OUT(enablePropertyUpdates);
    FAN_OUT(onPropertyListChanged);
    FAN_OUT(showPropertyObject);
    FAN_OUT(onDataSelection);
    FAN_OUT(onObjectLeftData);
    FAN_OUT(setDataBarRedraw);
    FAN_OUT(onDataLayerChanged);
    FAN_OUT(onDataListChanged);
    FAN_OUT(updatePidEdit);
    FAN_OUT(onLayerDisplaysChanged);
}

#undef FAN_OUT

} // namespace

void AddDocumentListener(const DocumentListener* listener)
{
    std::vector<const DocumentListener*>& listeners = Listeners();
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
    // Runs for a known listener as well, since its members may have changed since it was added.
    RebuildEvents();
}

void RemoveDocumentListener(const DocumentListener* listener)
{
    std::vector<const DocumentListener*>& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    // Members that only the removed listener had go back to NULL here.
    RebuildEvents();
}

const DocumentListener& GetDocumentEvents()
{
    return s_events;
}
