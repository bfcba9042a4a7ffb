#pragma once

#include <string>
#include <vector>

// Start-up, in the order the routines run.
void Main();
void Startup();
void InitFileTypes();
void NewAppInstance();
void ApplicationAddMenuHandlers();
void MakeDefaultView();

// The kit operations the program uses, by declaration text.
const std::vector<std::string>& ProgramKitOperations();
// Loads the bundle's plug-ins and binds every operation the program uses.
void BindKitOperations();
// What the framework says on its own (an exception no handler took, a list's missing row), it
// says in German; Main does this first.
void UseGermanFrameworkMessages();
// The program's module-level holders, released when the event loop has ended.
void ReleaseModuleHolders();
