#pragma once

namespace telvanta::document {

class ProjectFile;

// Connects the budget engine to the life of a project file: the pending recalculation (zjs)
// before save as and close, and the parent links of tables two and five (sjfyb) in the format
// upgrade. Whoever makes a ProjectFile calls this before opening a file.
void connectEngine(ProjectFile &file);

} // namespace telvanta::document
