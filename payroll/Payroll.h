#pragma once
// Payroll: what the shell and the other subsystems open through the registry.
#include "payroll/LaborageAddSalaryItem.h"
#include "payroll/LaborageCaleSalaryModeEdit.h"
#include "payroll/LaborageEmployeeBaseWage.h"
#include "payroll/LaborageEmployeePayItemInfo.h"

// Binds the payroll's services (Services().Payroll).
void RegisterPayrollServices();
