// SPDX-License-Identifier: MIT
// A battery for Wine's device host: the function driver of a root-enumerated device that
// registers a battery interface and answers the battery class's tag, information and status
// requests with the values a test keeps in the device's registry key. The key is read at every
// request, so a test changes the battery while a program reads it.
//
// Values (REG_DWORD, in the device's "Device Parameters" key), with their defaults:
//   Tag 1 (0: the slot is empty), Voltage 12000, PowerState 0 (the BATTERY_STATUS flags: 0x1
//   on line, 0x2 discharging, 0x4 charging, 0x8 critical; none is battery power),
//   FullChargedCapacity 41340, DesignedCapacity 48000, and FailTag, FailInformation, FailStatus
//   0 (else the status that request fails with).
// The driver counts the opens of its device in Opens, so that a test sees which handles a
// program keeps.
#include <ntddk.h>
// Makes the battery class header define its interface GUID in this file.
#include <initguid.h>
// The current header; the one beside ntddk.h predates BATTERY_STATUS.
#include <../poclass.h>

typedef struct {
  DEVICE_OBJECT* lower;
  DEVICE_OBJECT* pdo;
  UNICODE_STRING interface_name;
} Battery;

typedef struct {
  ULONG tag;
  ULONG voltage;
  ULONG power_state;
  ULONG full_charged_capacity;
  ULONG designed_capacity;
  NTSTATUS fail_tag;
  NTSTATUS fail_information;
  NTSTATUS fail_status;
} Values;

static Battery* BatteryOf(DEVICE_OBJECT* device) { return (Battery*)device->DeviceExtension; }

static ULONG ReadValue(HANDLE key, const wchar_t* name, ULONG fallback) {
  UNICODE_STRING value_name;
  RtlInitUnicodeString(&value_name, name);
  // The fixed part of the record, then room for one REG_DWORD.
  union {
    KEY_VALUE_PARTIAL_INFORMATION info;
    UCHAR bytes[sizeof(KEY_VALUE_PARTIAL_INFORMATION) + sizeof(ULONG)];
  } buffer;
  ULONG length = 0;
  NTSTATUS status = ZwQueryValueKey(key, &value_name, KeyValuePartialInformation, &buffer,
                                    sizeof buffer, &length);
  if (!NT_SUCCESS(status) || buffer.info.Type != REG_DWORD || buffer.info.DataLength != 4) {
    return fallback;
  }
  ULONG value;
  RtlCopyMemory(&value, buffer.info.Data, sizeof value);
  return value;
}

static Values ReadValues(Battery* battery) {
  Values values = {1, 12000, 0, 41340, 48000, STATUS_SUCCESS, STATUS_SUCCESS, STATUS_SUCCESS};
  HANDLE key = NULL;
  if (!NT_SUCCESS(IoOpenDeviceRegistryKey(battery->pdo, PLUGPLAY_REGKEY_DEVICE, KEY_READ, &key))) {
    return values;
  }
  values.tag = ReadValue(key, L"Tag", values.tag);
  values.voltage = ReadValue(key, L"Voltage", values.voltage);
  values.power_state = ReadValue(key, L"PowerState", values.power_state);
  values.full_charged_capacity =
      ReadValue(key, L"FullChargedCapacity", values.full_charged_capacity);
  values.designed_capacity = ReadValue(key, L"DesignedCapacity", values.designed_capacity);
  values.fail_tag = (NTSTATUS)ReadValue(key, L"FailTag", 0);
  values.fail_information = (NTSTATUS)ReadValue(key, L"FailInformation", 0);
  values.fail_status = (NTSTATUS)ReadValue(key, L"FailStatus", 0);
  ZwClose(key);
  return values;
}

static NTSTATUS Complete(IRP* irp, NTSTATUS status, ULONG_PTR information) {
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = information;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

static NTSTATUS Fail(IRP* irp, NTSTATUS status) { return Complete(irp, status, 0); }

static NTSTATUS PassDown(DEVICE_OBJECT* device, IRP* irp) {
  IoSkipCurrentIrpStackLocation(irp);
  return IoCallDriver(BatteryOf(device)->lower, irp);
}

// A request for a battery other than the one in the slot now, which the battery class refuses.
static BOOLEAN TagIsStale(const Values* values, ULONG tag) {
  return values->tag == 0 || tag != values->tag;
}

static NTSTATUS AnswerTag(const Values* values, IRP* irp, ULONG in, ULONG out) {
  if (in < sizeof(ULONG) || out < sizeof(ULONG)) return Fail(irp, STATUS_INVALID_PARAMETER);
  if (values->fail_tag != STATUS_SUCCESS) return Fail(irp, values->fail_tag);
  *(ULONG*)irp->AssociatedIrp.SystemBuffer = values->tag;
  return Complete(irp, STATUS_SUCCESS, sizeof(ULONG));
}

static NTSTATUS AnswerInformation(const Values* values, IRP* irp, ULONG in, ULONG out) {
  if (in < sizeof(BATTERY_QUERY_INFORMATION) || out < sizeof(BATTERY_INFORMATION)) {
    return Fail(irp, STATUS_INVALID_PARAMETER);
  }
  void* buffer = irp->AssociatedIrp.SystemBuffer;
  BATTERY_QUERY_INFORMATION query = *(const BATTERY_QUERY_INFORMATION*)buffer;
  if (TagIsStale(values, query.BatteryTag)) return Fail(irp, STATUS_NO_SUCH_DEVICE);
  if (values->fail_information != STATUS_SUCCESS) return Fail(irp, values->fail_information);
  if (query.InformationLevel != BatteryInformation) return Fail(irp, STATUS_INVALID_DEVICE_REQUEST);
  BATTERY_INFORMATION information;
  RtlZeroMemory(&information, sizeof information);
  information.Capabilities = BATTERY_SYSTEM_BATTERY;
  information.Technology = 1;  // rechargeable
  information.DesignedCapacity = values->designed_capacity;
  information.FullChargedCapacity = values->full_charged_capacity;
  RtlCopyMemory(buffer, &information, sizeof information);
  return Complete(irp, STATUS_SUCCESS, sizeof information);
}

static NTSTATUS AnswerStatus(const Values* values, IRP* irp, ULONG in, ULONG out) {
  if (in < sizeof(BATTERY_WAIT_STATUS) || out < sizeof(BATTERY_STATUS)) {
    return Fail(irp, STATUS_INVALID_PARAMETER);
  }
  void* buffer = irp->AssociatedIrp.SystemBuffer;
  BATTERY_WAIT_STATUS wait = *(const BATTERY_WAIT_STATUS*)buffer;
  if (TagIsStale(values, wait.BatteryTag)) return Fail(irp, STATUS_NO_SUCH_DEVICE);
  if (values->fail_status != STATUS_SUCCESS) return Fail(irp, values->fail_status);
  BATTERY_STATUS status;
  RtlZeroMemory(&status, sizeof status);
  status.PowerState = values->power_state;
  status.Capacity = BATTERY_UNKNOWN_CAPACITY;
  status.Voltage = values->voltage;
  status.Rate = (LONG)BATTERY_UNKNOWN_RATE;
  RtlCopyMemory(buffer, &status, sizeof status);
  return Complete(irp, STATUS_SUCCESS, sizeof status);
}

static NTSTATUS NTAPI DispatchDeviceControl(DEVICE_OBJECT* device, IRP* irp) {
  const IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
  ULONG in = stack->Parameters.DeviceIoControl.InputBufferLength;
  ULONG out = stack->Parameters.DeviceIoControl.OutputBufferLength;
  Values values = ReadValues(BatteryOf(device));
  switch (stack->Parameters.DeviceIoControl.IoControlCode) {
    case IOCTL_BATTERY_QUERY_TAG:
      return AnswerTag(&values, irp, in, out);
    case IOCTL_BATTERY_QUERY_INFORMATION:
      return AnswerInformation(&values, irp, in, out);
    case IOCTL_BATTERY_QUERY_STATUS:
      return AnswerStatus(&values, irp, in, out);
    default:
      return Fail(irp, STATUS_INVALID_DEVICE_REQUEST);
  }
}

static void CountOpen(Battery* battery) {
  HANDLE key = NULL;
  if (!NT_SUCCESS(IoOpenDeviceRegistryKey(battery->pdo, PLUGPLAY_REGKEY_DEVICE,
                                          KEY_READ | KEY_WRITE, &key))) {
    return;
  }
  ULONG opens = ReadValue(key, L"Opens", 0) + 1;
  UNICODE_STRING name;
  RtlInitUnicodeString(&name, L"Opens");
  ZwSetValueKey(key, &name, 0, REG_DWORD, &opens, sizeof opens);
  ZwClose(key);
}

static NTSTATUS NTAPI DispatchOpen(DEVICE_OBJECT* device, IRP* irp) {
  CountOpen(BatteryOf(device));
  return Complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS NTAPI DispatchClose(DEVICE_OBJECT* device, IRP* irp) {
  (void)device;
  return Complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS NTAPI DispatchPnp(DEVICE_OBJECT* device, IRP* irp) {
  Battery* battery = BatteryOf(device);
  switch (IoGetCurrentIrpStackLocation(irp)->MinorFunction) {
    case IRP_MN_START_DEVICE:
      IoSetDeviceInterfaceState(&battery->interface_name, TRUE);
      irp->IoStatus.Status = STATUS_SUCCESS;
      return PassDown(device, irp);
    case IRP_MN_REMOVE_DEVICE: {
      IoSetDeviceInterfaceState(&battery->interface_name, FALSE);
      irp->IoStatus.Status = STATUS_SUCCESS;
      DEVICE_OBJECT* lower = battery->lower;
      IoSkipCurrentIrpStackLocation(irp);
      NTSTATUS status = IoCallDriver(lower, irp);
      IoDetachDevice(lower);
      RtlFreeUnicodeString(&battery->interface_name);
      IoDeleteDevice(device);
      return status;
    }
    default:
      return PassDown(device, irp);
  }
}

static NTSTATUS NTAPI DispatchPower(DEVICE_OBJECT* device, IRP* irp) {
  PoStartNextPowerIrp(irp);
  IoSkipCurrentIrpStackLocation(irp);
  return PoCallDriver(BatteryOf(device)->lower, irp);
}

static NTSTATUS NTAPI AddDevice(DRIVER_OBJECT* driver, DEVICE_OBJECT* pdo) {
  DEVICE_OBJECT* device = NULL;
  NTSTATUS status =
      IoCreateDevice(driver, sizeof(Battery), NULL, FILE_DEVICE_BATTERY, 0, FALSE, &device);
  if (!NT_SUCCESS(status)) return status;
  Battery* battery = BatteryOf(device);
  RtlZeroMemory(battery, sizeof *battery);
  battery->pdo = pdo;
  status = IoRegisterDeviceInterface(pdo, &GUID_DEVICE_BATTERY, NULL, &battery->interface_name);
  if (!NT_SUCCESS(status)) {
    IoDeleteDevice(device);
    return status;
  }
  battery->lower = IoAttachDeviceToDeviceStack(device, pdo);
  device->Flags |= DO_BUFFERED_IO | DO_POWER_PAGABLE;
  device->Flags &= ~(ULONG)DO_DEVICE_INITIALIZING;
  return STATUS_SUCCESS;
}

static void NTAPI Unload(DRIVER_OBJECT* driver) { (void)driver; }

NTSTATUS NTAPI DriverEntry(DRIVER_OBJECT* driver, UNICODE_STRING* registry_path) {
  (void)registry_path;
  driver->DriverExtension->AddDevice = AddDevice;
  driver->DriverUnload = Unload;
  driver->MajorFunction[IRP_MJ_CREATE] = DispatchOpen;
  driver->MajorFunction[IRP_MJ_CLOSE] = DispatchClose;
  driver->MajorFunction[IRP_MJ_CLEANUP] = DispatchClose;
  driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = DispatchDeviceControl;
  driver->MajorFunction[IRP_MJ_PNP] = DispatchPnp;
  driver->MajorFunction[IRP_MJ_POWER] = DispatchPower;
  return STATUS_SUCCESS;
}
