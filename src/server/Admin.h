// quenrax-scores admin: the operator's commands on the database the server uses.
#pragma once

namespace quenrax::scores {

// argv starts after the word "admin"; the exit status.
int RunAdmin(int argc, char** argv);

}  // namespace quenrax::scores
