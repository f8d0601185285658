#pragma once
// Payroll: what the shell and the other subsystems open through the registry.
#include "payroll/LaborageAddSalaryItem.h"
#include "payroll/LaborageCaleSalaryModeEdit.h"
#include "payroll/LaborageEmployeeBaseWage.h"
#include "payroll/LaborageEmployeeExtend.h"
#include "payroll/LaborageEmployeePayItemInfo.h"
#include "payroll/LaborageExpensesAllotManage.h"
#include "payroll/LaborageExpensesAllotSetup.h"
#include "payroll/LaboragePersonTaxRate.h"
#include "payroll/LaboragePersonTaxSetup.h"
#include "payroll/ESalaryPform.h"
#include "payroll/WorkOrderTemplate.h"
#include "payroll/LaborageWorkKind.h"
#include "payroll/LaborageWorkOrder.h"
#include "payroll/PayReport.h"
#include "payroll/Payment.h"
#include "payroll/WorkOIdQuery.h"
#include "payroll/WorksCount.h"

// Binds the payroll's services (Services().Payroll).
void RegisterPayrollServices();
