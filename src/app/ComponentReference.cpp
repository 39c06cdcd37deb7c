/*
 * Builds a Markdown reference from the class registry, one section for each registered class. Both
 * registration calls come first because the registry is the only source of the names, and the
 * finished text is returned rather than printed.
 */
#include "app/App.h"

#include "engine/EngineSetup.h"
#include "engine/reflect/ClassRegistry.h"

#include <sstream>

namespace kap {

std::string ComponentReference() {
    RegisterEngineClasses();
    RegisterGameClasses();
    std::ostringstream out;
    out << "# Components\n\n"
        << "Every component class that screens and templates may name in `\"type\"`, with the fields content\n"
        << "may set and the operations content may call (made with `kapitel --components`).\n";
    for (const ClassDesc* c : ClassRegistry::Instance().Classes()) {
        out << "\n## " << c->name << "\n\n";
        // Only the direct base is named, so a reader follows a longer chain from section to
        // section.
        if (c->base)
            out << "Also everything of " << c->base->name << ".\n\n";
        if (!c->fields.empty()) {
            out << "Fields:";
            // The separator turns from a space into a comma after the first name: x and y print as
            // x, y with no comma left over.
            const char* sep = " ";
            for (auto& f : c->fields) {
                out << sep << "`" << f.name << "`";
                sep = ", ";
            }
            out << ".\n\n";
        }
        if (!c->ops.empty()) {
            out << "Operations:";
            const char* sep = " ";
            for (auto& o : c->ops) {
                out << sep << "`" << o.name << "`";
                if (o.kind != ArgKind::None)
                    out << " (" << ArgKindName(o.kind) << ")";
                if (o.isSequence)
                    out << " (timed)";
                sep = ", ";
            }
            out << ".\n";
        }
    }
    return out.str();
}

} // namespace kap
