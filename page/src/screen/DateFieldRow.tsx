import { Fragment } from 'react';
import { NumberField } from '../controls/NumberField';

export interface DateFieldEntry {
  label: string;
  placeholder: string;
  min: number;
  max: number;
  value: number | string;
  onChange: (text: string) => void;
  /** A class beside `date-field`, for a field the styles treat apart. */
  className?: string;
}

/** One row of the date form: its fields in order, a separator between each two. */
export function DateFieldRow({ fields, separator }: { fields: DateFieldEntry[]; separator: string }) {
  return (
    <div className="field-row">
      {fields.map(({ className, ...field }, index) => (
        <Fragment key={field.label}>
          {index > 0 && <span className="field-separator">{separator}</span>}
          <div className={className ? `date-field ${className}` : 'date-field'}>
            <NumberField {...field} />
          </div>
        </Fragment>
      ))}
    </div>
  );
}
