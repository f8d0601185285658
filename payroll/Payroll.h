#pragma once
// Payroll: what the shell and the other subsystems open through the registry.
#include "payroll/LaborageCaleSalaryModeEdit.h"

// Binds the payroll's services (Services().Payroll).
void RegisterPayrollServices();
