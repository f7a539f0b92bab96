// The design system: shared controls that every screen builds from.
export { Button, type ButtonProps, type ButtonVariant } from './Button';
export { Checkbox } from './Checkbox';
export { ConfirmDialog } from './ConfirmDialog';
export { DayGrid } from './DayGrid';
export { Dialog } from './Dialog';
export { PasswordField, TextField } from './Field';
export { ErrorBox, NoticeStrip } from './Messages';
export { Modal } from './Modal';
export { SelectField } from './SelectField';
export { SidePanel } from './SidePanel';
export { StrengthMeter } from './StrengthMeter';
export { TextAreaField } from './TextAreaField';
export { VirtualSlots } from './VirtualSlots';
export { SeverityTrendChart } from './charts/SeverityTrendChart';
export { Loaded, type LoadedProps } from './Loaded';
export { Isolated } from './Isolated';
export { Toast } from './Toast';
