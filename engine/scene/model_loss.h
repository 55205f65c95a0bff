// What a model load leaves out of the model (a texture it cannot find, vertex colours, skinned
// meshes) or why it refuses a file: one line each, on standard error unless a program sets a sink
// of its own, so that a user learns why the picture lacks something.
#pragma once

#include <string>
#include <vector>

// Notes one loss of the load that runs on this thread; outside a load nothing is said.
void NoteModelLoss(const std::string& text);

// One load: the notes made while it runs are said when the outermost scope of the thread ends,
// each distinct one once, after the name of the file ("house.dae: vertex colours dropped").
class ModelLossScope {
public:
    explicit ModelLossScope(const char* name);
    ~ModelLossScope();
    ModelLossScope(const ModelLossScope&) = delete;
    ModelLossScope& operator=(const ModelLossScope&) = delete;

private:
    ModelLossScope* outer_;
    std::string name_;
    std::vector<std::string> notes_;
    friend void NoteModelLoss(const std::string& text);
    friend std::string ModelLossFolder();
};

// The folder of the file whose load runs on this thread (the text before its last separator; the
// current folder for a name without one); empty outside a load.
std::string ModelLossFolder();

// Receives each line (without a line end); null sends them to standard error again.
using ModelLossSink = void (*)(void* context, const char* line);
void SetModelLossSink(ModelLossSink sink, void* context);
