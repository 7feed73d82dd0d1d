#pragma once
// The members of a table document, as the schema and the manual page list them (the core's).

#include "mods/document_members.h"

namespace vok::cli {

using vok::constantDocumentMembers;
using vok::DocumentMember;
using vok::objectDocumentMembers;
using vok::valueListName;
using vok::weaponDocumentMembers;

} // namespace vok::cli
